      *> The benchmark's peer: what a shop writes today to turn the
      *> host file into CSV. Reads bench.dat (100-byte records) and
      *> writes bench.csv, a line a record, the numbers edited, the
      *> single-byte texts and zoned digits turned from EBCDIC by a
      *> table (the double-byte texts are copied as they are).
       IDENTIFICATION DIVISION.
       PROGRAM-ID. DUMPPEER.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT IN-FILE ASSIGN TO "bench.dat"
               ORGANIZATION IS SEQUENTIAL.
           SELECT OUT-FILE ASSIGN TO "bench.csv"
               ORGANIZATION IS LINE SEQUENTIAL.
       DATA DIVISION.
       FILE SECTION.
       FD  IN-FILE.
       01  REC.
           05  F-CODE    PIC X(10).
           05  F-NAME    PIC X(10).
           05  F-ZONED.
             10  F-COUNT PIC 9(6).
             10  F-PRICE PIC S9(7)V99.
           05  F-AMOUNT  PIC S9(9)V99 COMP-3.
           05  F-QTY     PIC S9(7) COMP-3.
           05  F-RATE    PIC S9(5)V99 COMP-3.
           05  F-SEQ     PIC S9(9) COMP.
           05  F-SHOP    PIC S9(4) COMP-5.
           05  F-WEIGHT  COMP-2.
           05  F-DAY     PIC X(8).
           05  F-NOTE    PIC X(29).
       FD  OUT-FILE.
       01  OUT-LINE      PIC X(200).
       WORKING-STORAGE SECTION.
       01  AT-END        PIC X VALUE "N".
       01  E-COUNT       PIC Z(5)9.
       01  E-PRICE       PIC -(7)9.99.
       01  E-AMOUNT      PIC -(9)9.99.
       01  E-QTY         PIC -(7)9.
       01  E-RATE        PIC -(5)9.99.
       01  E-SEQ         PIC -(9)9.
       01  E-SHOP        PIC -(4)9.
       01  E-WEIGHT      PIC -(7)9.9(9).
       01  EBCDIC-DIGITS.
           05  FILLER    PIC X(10) VALUE X"F0F1F2F3F4F5F6F7F8F9".
           05  FILLER    PIC X(9) VALUE X"C1C2C3C4C5C6C7C8C9".
           05  FILLER    PIC X(9) VALUE X"D1D2D3D4D5D6D7D8D9".
           05  FILLER    PIC X(9) VALUE X"E2E3E4E5E6E7E8E940".
           05  FILLER    PIC X(2) VALUE X"C0D0".
       01  ASCII-DIGITS  PIC X(39)
               VALUE "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ {}".
       PROCEDURE DIVISION.
           OPEN INPUT IN-FILE OUTPUT OUT-FILE
           PERFORM UNTIL AT-END = "Y"
             READ IN-FILE AT END MOVE "Y" TO AT-END
             NOT AT END
               INSPECT F-CODE CONVERTING EBCDIC-DIGITS TO ASCII-DIGITS
               INSPECT F-DAY CONVERTING EBCDIC-DIGITS TO ASCII-DIGITS
               INSPECT F-ZONED CONVERTING EBCDIC-DIGITS TO ASCII-DIGITS
               MOVE F-COUNT TO E-COUNT
               MOVE F-PRICE TO E-PRICE
               MOVE F-AMOUNT TO E-AMOUNT
               MOVE F-QTY TO E-QTY
               MOVE F-RATE TO E-RATE
               MOVE F-SEQ TO E-SEQ
               MOVE F-SHOP TO E-SHOP
               MOVE F-WEIGHT TO E-WEIGHT
               STRING F-CODE "," F-NAME "," E-COUNT "," E-PRICE ","
                      E-AMOUNT "," E-QTY "," E-RATE "," E-SEQ ","
                      E-SHOP "," E-WEIGHT "," F-DAY "," F-NOTE
                      DELIMITED BY SIZE INTO OUT-LINE
               WRITE OUT-LINE
             END-READ
           END-PERFORM
           CLOSE IN-FILE OUT-FILE
           GOBACK.
