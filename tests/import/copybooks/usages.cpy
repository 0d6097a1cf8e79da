      * USAGE の種類と符号
       01  USAGE-REC.
           05  B-4            PIC S9(4)  COMP.
           05  B-5            PIC S9(5)  COMP.
           05  B-9            PIC 9(9)   BINARY.
           05  B-10           PIC 9(10)  COMP-4.
           05  B-18           PIC S9(18) USAGE IS COMPUTATIONAL.
           05  N-3            PIC 999    COMP-5.
           05  N-4            PIC S9(4)  COMP-5.
           05  N-5            PIC 9(5)   COMP-5.
           05  N-10           PIC 9(10)  COMPUTATIONAL-5.
           05  P-1            PIC 9      COMP-3.
           05  P-4            PIC S9(4)  COMP-3.
           05  P-7            PIC S9(5)V99 PACKED-DECIMAL.
           05  P-18           PIC 9(18)  COMPUTATIONAL-3.
           05  P-SCALE        PIC 9(4)PPP COMP-3.
           05  F-1            COMP-1.
           05  F-2            USAGE COMP-2.
           05  D-P            PIC PP99.
           05  S-LEAD         PIC S9(3)  SIGN IS LEADING SEPARATE.
           05  S-TRAIL  PIC S9(4)V9 SIGN TRAILING SEPARATE CHARACTER.
           05  S-EMBED        PIC S9(4)  SIGN LEADING.
           05  G-PACKED       COMP-3.
               10  GP-A       PIC S9(5).
               10  GP-B       PIC 9(2).
           05  G-BINARY       USAGE BINARY.
               10  GB-A       PIC S9(4).
               10  GB-B       PIC 9(9).
           05  G-SIGN         SIGN TRAILING SEPARATE.
               10  GS-A       PIC S9(3).
               10  GS-B       PIC 9(3).
           05  NAT            PIC N(10).
           05  NAT-U          PIC N(4)   USAGE NATIONAL.
           05  G-SIGN-MIX     SIGN LEADING SEPARATE.
               10  GM-P       PIC S9(5)  COMP-3.
               10  GM-D       PIC S9(3).
