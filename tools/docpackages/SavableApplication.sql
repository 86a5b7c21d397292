-- The one application of a fault or power-cut test's installation, whole
-- enough for 保存 to take it (its task book's name is the test's own).
update KJJHSB set XMMC='丙', SBNF='2026', ZNDM='', JHLBDM='01', ZGBMDM='01', JSLYDM='A01', XKLYDM='',
  KSSJN='2026', KSSJY='01', JSSJN='2027', JSSJY='12', DWLB=6, DWSZSDM=330100, DWSZXQDM=330102, YZBM='310000',
  XMFZRXB1=1, XMFZRCSN1='1970', XMFZRXL1=1, XMFZRXW1=1, XMFZRZC1=1, XMFZRXM2='', XMFZRXB2=null,
  XMFZRCSN2='', XMFZRXL2=null, XMFZRXW2=null, XMFZRZC2=null, XMFZRLXDH2='', XMRYZS=4, YFRYS35SYX=1, GJRS=1,
  ZJRS=1, CJRS=1, QTRS=1, XMZTZ=5, SQSBK=1, BMPP=1, DWZC=1, YHDK=1, QTLY=1, YTRJF=3, DWZCTR=1, ZFBKTR=1,
  QTTR=1, JWHZDWMC='', GJHDQ='', CJDW1='', CJDW2='', CJDW3='', CJDW1XZ=null, CJDW2XZ=null, CJDW3XZ=null;
